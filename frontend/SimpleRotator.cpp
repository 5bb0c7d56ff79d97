/*
 * Turns its object each frame in proportion to the elapsed time.
 */
#include "frontend/SimpleRotator.h"

#include "engine/core/Context.h"
#include "engine/core/Time.h"

void SimpleRotator::Update() { GetTransform().Rotate(direction * (rotationSpeed * Ctx().time->DeltaTime())); }
