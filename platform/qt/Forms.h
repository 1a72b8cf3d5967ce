// The toolkit's windows, menus, buttons and posted messages as the Qt back end has them.
#pragma once

#include "QtAccess.h"
#include "platform/toolkit/Forms.h"
