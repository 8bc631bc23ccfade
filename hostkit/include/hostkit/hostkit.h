// SPDX-License-Identifier: GPL-2.0-or-later
// Everything a test, demo or host program needs to load a PVR add-on the way
// XBMC does and to record what it sends.
#pragma once

#include "hostkit/addon_library.h"
#include "hostkit/capture_stderr.h"
#include "hostkit/collector.h"
#include "hostkit/event.h"
#include "hostkit/paths.h"
#include "hostkit/recording_host.h"
#include "hostkit/shared_library.h"
