#include "Hoerer.h"
