#include "Erzeuger.h"
