// core/services/services.h: the face of the area: the tables of routines that the shell, the script
// engine, the document model, the text engine and the paint layer install for the layers below
// them.
#pragma once
#include "core/services/shell_services.h"
#include "core/services/script_services.h"
#include "core/services/script_value.h"
#include "core/services/stack_services.h"
#include "core/services/text_services.h"
#include "core/services/paint_services.h"
