#pragma once
// The live list moved to the core, where the UI uses it too.
#include "platform/core/LiveList.h"
