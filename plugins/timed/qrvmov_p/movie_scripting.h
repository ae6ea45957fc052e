// plugins/timed/qrvmov_p/movie_scripting.h: the commands and functions the
// movie library adds to the script language, and the play requests that
// check where the movie is before they reach its player.
#pragma once
#include <cstdint>

#include "plugins/timed/qrvmov_p/movie_object.h"

namespace qrvmovie {

// The functions "movietypes" and "movieplayers", then the commands "stop",
// "advance", "backup", "prepare", "pause" and "seek".
void RegisterMovieScripting(intptr_t rootObject);
// Raises item of STR# 2507 with its text; does not return.
[[noreturn]] void RaiseMovieStringError(intptr_t object, int16_t item);

QRV_PLUGIN_HANDLER(MoviePrepare);
QRV_PLUGIN_HANDLER(MoviePlay);

}  // namespace qrvmovie
