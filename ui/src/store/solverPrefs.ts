// The solver panel's thread count in local storage: the planner sets it
// for his machine once, and the panel must not fall back to "automatic"
// each time it is opened again.

const THREADS_KEY = "kestrova_solver_threads";

export function readSolverThreads(): number {
  try {
    const value = Number(window.localStorage.getItem(THREADS_KEY) ?? "0");
    return Number.isInteger(value) && value >= 0 && value <= 16 ? value : 0;
  } catch {
    return 0;
  }
}

export function writeSolverThreads(threads: number): void {
  try {
    window.localStorage.setItem(THREADS_KEY, String(threads));
  } catch {
    // A full or refused storage loses the preference, nothing more.
  }
}
