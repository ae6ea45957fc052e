// core/numbers/numbers_internal.h: what the number files share.
#pragma once

// The one shared result of the routines that answer a real.
double* SharedRealResult();
