// platform/kernel/kernel.h: the KERNEL library of the platform: files and DOS
// services over the Linux file system, profile files, the clock, global and
// local memory, tasks, modules and their resources. Each area has its own header; this one gathers them.
#pragma once
#include "platform/kernel/clock.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/files.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/task.h"
