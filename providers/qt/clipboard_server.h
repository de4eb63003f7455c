// The process that keeps the X clipboard's text once the program has ended:
// a child of the program with an X connection of its own, written against
// plain xcb so that it needs nothing the parent's threads may have held when
// it was forked.
#pragma once

#include <string>

namespace qtwin {

// Texts longer than this go unkept: they would not fit one X request.
constexpr int kMaxKeptClipboardBytes = 64 * 1024;

// Forks the child that takes the CLIPBOARD selection over and serves `utf8`
// until another client takes the selection or the X server goes away.
// Returns once the child owns the selection, has failed to, or has not
// answered within two seconds.
void ServeClipboardFromChild(std::string utf8);

// The child's work on the display named by DISPLAY: owns CLIPBOARD, writes
// one byte to `readyFd` once it does, then answers requests until it loses
// the selection. Returns false when it could not take the selection.
bool ServeClipboard(const std::string& utf8, int readyFd);

}  // namespace qtwin
