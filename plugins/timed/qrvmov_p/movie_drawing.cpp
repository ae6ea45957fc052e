// plugins/timed/qrvmov_p/movie_drawing.cpp: drawing the movie: the opaque
// styles erase the rectangle, then the player draws the image into it.
// FIXME: the name label and the frames of the styles are drawn here once
// the movie's appearance is built.
#include "plugins/timed/qrvmov_p/movie_object.h"

namespace qrvmovie {

QRV_PLUGIN_HANDLER(MovieDraw) {
    const intptr_t movie = reinterpret_cast<intptr_t>(receiver);
    if (Send(movie, msgGetVisible) == 0) return 0;
    if (PluginCall(movie, kHostIsPrinting) != 0 && Send(movie, msgGetDontPrint) != 0) return 0;
    MovieRect rect{};
    Send(movie, msgGetRect, Unit(&rect));
    const uint8_t style = FieldsOf(movie)->settings.style;
    if (style != kStyleTransparent && style != kStyleControl) PluginCall(movie, kHostRectErase, 0, Unit(&rect));
    SendToPlayer(movie, msgDraw, a1);
    return 0;
}

}  // namespace qrvmovie
