// Do-nothing bodies of the operations declared in pending.h.
#include "core/pending.h"






