// Movies: what the other subsystems may call of it.
#pragma once

// ---- Not built yet: placeholders (movie/placeholders.cpp) -------------------------

// Stops the looping menu background movie.
void Flm_StopMenuMovie();
