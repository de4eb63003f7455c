// The page's driver of the window model (providers/emulation/driver.h): the
// model's dialogs and controls as DOM elements, drawn by the page (page/*.js)
// through the calls of page_protocol.py, and the user's actions on the page
// handed back to the model from the modal loops.
#pragma once

#include <functional>

namespace web {

// Makes the page's driver the model's.
void InstallDriver();

// Runs `task` from the innermost modal loop once the page has no input
// waiting: what a toolkit's timer gives its tests.
void AfterInput(std::function<void()> task);

}  // namespace web
