// Stand-ins for codec parts that are not built yet. Each is replaced by the
// real routine when its part lands.
#include "movie/jpeg/jpg_internal.h"

// Stands in for the encoder's kernel slots: they stay empty.
void Jpg_FillEncoderKernels(JpgKernelTable*, std::int32_t) {}
