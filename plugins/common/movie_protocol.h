// plugins/common/movie_protocol.h: the selectors by which a movie object and
// its player talk, and the class codes of the players. Both sides answer
// them; neither calls the other any other way.
#pragma once
#include <cstdint>

#include "core/selectors.h"

namespace qrvmovie {

constexpr uint32_t kMovieClassCode = 0x4D4F4F56;  // 'MOOV'
constexpr uint32_t kMvqtClassCode = 0x4D565154;  // 'MVQT'
constexpr uint32_t kMvvwClassCode = 0x4D565657;  // 'MVVW'
constexpr uint32_t kMvskClassCode = 0x4D56534B;  // 'MVSK'

// Play commands, sent to the movie and passed on to its player.
constexpr Selector msgStop = 0x03554EBE;
constexpr Selector msgAdvance = 0x2F5DB0A2;
constexpr Selector msgBackUp = 0x49F5F95E;
constexpr Selector msgPrepare = 0x1AE8A727;
constexpr Selector msgPlay = 0x0397AC5C;
constexpr Selector msgPause = 0x76B24916;
constexpr Selector msgRelease = 0x5AC92017;
constexpr Selector msgSeek = 0x032EB8A8;

// The movie to its player.
constexpr Selector msgStepFrames = 0x03545AF4;
constexpr Selector msgSetMovieBox = 0x6291A39B;
constexpr Selector msgGetPlayState = 0x2DCBD9FD;
constexpr Selector msgGetPlayPosition = 0x514DEAE3;
constexpr Selector msgSetPlayPosition = 0x514DEAEF;
constexpr Selector msgGetPlayDirection = 0x2A61385C;
constexpr Selector msgSetPlayDirection = 0x2A613868;
constexpr Selector msgHasMovie = 0x1AF0AE8C;
constexpr Selector msgGetMovieDuration = 0x15C833EA;
constexpr Selector msgGetMovieFileInfo = 0x22CA6EBD;
constexpr Selector msgSetAutoResize = 0x2AB20236;
constexpr Selector msgSetControllerVisible = 0x3C10B57C;
constexpr Selector msgSetPlayNumber = 0x23B54C9F;
constexpr Selector msgGetVolume = 0x6B5996B0;
constexpr Selector msgSetVolume = 0x6B5996BC;
constexpr Selector msgSetPlayRate = 0x2337F1F2;
constexpr Selector msgGetPlayRate = 0x2337F1E6;
constexpr Selector msgPlaceMovie = 0x55F2277B;
// Class-level availability probes.
constexpr Selector msgIsPlayerAvailable = 0x1D92C336;
constexpr Selector msgIsMvvwAvailable = 0x4765C0A0;
constexpr Selector msgIsMvskAvailable = 0x1D92F35A;

// The player to its movie.
constexpr Selector msgGetMovieBox = 0x6291A38F;
constexpr Selector msgGetMovieStyle = 0x403C902A;
constexpr Selector msgGetControllerVisible = 0x3C10B570;
constexpr Selector msgGetMovieDirection = 0x6E0D8B2B;
constexpr Selector msgGetMoviePlayRate = 0x29833BCA;
constexpr Selector msgGetOverlaid = 0x3A6205BA;
constexpr Selector msgGetPlayNumber = 0x23B54C93;
constexpr Selector msgGetPlayForever = 0x58014683;
constexpr Selector msgGetReverseOnReplay = 0x0030AA6E;
constexpr Selector msgGetMovieFilePath = 0x255E54DA;
constexpr Selector msgGetMovieVolume = 0x706EBE99;
constexpr Selector msgGetPlayRange = 0x5FFD2046;
constexpr Selector msgMovieLoaded = 0x4721F99A;
constexpr Selector msgFlushTimedMessages = 0x240A2528;
constexpr Selector msgResyncTimedMessages = 0x6D5E90E0;
constexpr Selector msgMapRectToWindow = 0x6088EBCD;
constexpr Selector msgShiftRectToWindow = 0x51A173FC;
constexpr Selector msgInsetForFrame = 0x1C872347;
constexpr Selector msgHasOriginMoved = 0x4B8A5151;

}  // namespace qrvmovie
