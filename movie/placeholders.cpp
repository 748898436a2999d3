// Stand-ins for parts of the game the movie player calls that are not built yet.
#include "movie/movie.h"

// Stands in for stopping the menu background movie.
void Flm_StopMenuMovie() {}
