// SDL's events, turned into window messages.
#pragma once

namespace windowing {

// Translates every event SDL has waiting into messages on the queue.
void PumpEvents();

}  // namespace windowing
