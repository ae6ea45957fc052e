// core/objects/objects.h: the face of the area: classes, method tables and message sending, the
// root class, the kind tables, user levels, part protection, the highlight owner and the view
// properties.
#pragma once
#include "core/objects/object.h"
#include "core/objects/class_registration.h"
#include "core/objects/object_kinds.h"
#include "core/objects/highlight_owner.h"
#include "core/objects/user_level.h"
#include "core/objects/view_properties.h"
