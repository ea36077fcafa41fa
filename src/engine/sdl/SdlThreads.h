#pragma once
// Background jobs (engine/core/Background.h) on SDL's threads: SDL keeps a failed load's error text
// per thread and frees it only when a thread of its own ends. Called by whatever starts SDL work in
// the background; once is enough, more is harmless.
namespace zv {
void UseSdlThreads();
}
