// The sanitizer's settings for every fuzz target, chosen for many short runs in one process:
// - a short allocation stack (two frames) in each heap block's record: loaders and modules make
//   many small allocations, and recording deep stacks for each dominated the run;
// - a small quarantine, so that freed blocks come back while their pages are still mapped and
//   touched, instead of every run faulting in fresh memory behind 256 MB of old blocks (freed
//   memory is still poisoned while it waits, long enough to catch a use soon after a free);
// - the stack's shadow cleared by writing it, not by handing its pages back to the system: a
//   picture that fails to decode leaves through longjmp, which clears the whole stack's shadow,
//   and handing pages back costs a system call and a page fault per page on every such input.
// Leak detection stays on (it runs at exit).
extern "C" const char* __asan_default_options() {
  return "malloc_context_size=2:quarantine_size_mb=16:clear_shadow_mmap_threshold=1073741824";
}
