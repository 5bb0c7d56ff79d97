#include "tests/support/AllocationCounter.h"
