// Stand-ins for functions whose real versions are not built yet (none at present).
#include "render/render.h"
