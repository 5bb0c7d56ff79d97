#include "tests/support/AllocationCounter.h"
namespace core_test { using engine_test::AllocationCount; }  // the name this folder's tests read
