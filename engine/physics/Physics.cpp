#include "engine/physics/Physics.h"

namespace engine {

void Physics::Step(float) { (void)ctx_; }
void Physics::DispatchContacts() {}

}  // namespace engine
