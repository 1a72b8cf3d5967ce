// The application object on Qt: the toolkit interface and the Qt side of the forms.
#pragma once

#include "Forms.h"
#include "platform/toolkit/Application.h"
