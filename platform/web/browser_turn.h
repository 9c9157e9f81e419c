// Handing control to the browser and taking it back: the program's loop never waits,
// so it gives the browser its turns from inside Present and the retrace.
#pragma once

namespace web {

// Returns once the browser has run the tasks waiting before this call's own: its
// events, and drawing the page.
void HandToBrowser();

// Returns at the browser's next animation frame.
void WaitForAnimationFrame();

}  // namespace web
