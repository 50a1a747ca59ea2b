// The backend the stand-ins talk to. PlatformStartup installs the run's
// backend; before that and after PlatformShutdown a built-in headless one
// serves, so tests can use any stand-in without starting the layer.
#pragma once

#include "platform/backend/backend.h"

// Called by PlatformStartup and PlatformShutdown. Null puts the built-in
// headless backend back, its clock at 0. The backend must outlive its use.
void UseBackend(PlatformBackend* backend);
PlatformBackend& ActiveBackend();
