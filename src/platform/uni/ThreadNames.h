#pragma once

// The names of the threads this program starts itself, as the system lists them (15 characters at most): in a
// debugger, in top or in a test they stand apart from the threads the toolkit starts and keeps for its own use.
inline constexpr const char* ReadThreadName = "oskavet-read";
inline constexpr const char* DeadlineThreadName = "oskavet-limit";
inline constexpr const char* PackThreadName = "oskavet-pack";

// Gives the calling thread its name. A name the system refuses leaves the thread as it was: it is only a label.
void NameThisThread(const char* Name);
