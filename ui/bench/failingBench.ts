// The benches' `bench`: Vitest's, with an error in the measured function
// failing the run.  By default the bench runner only leaves the failed
// task without figures and reports success, so a bench that no longer
// builds its workload (a function renamed under it) passed unseen.
import { bench as vitestBench } from "vitest";

export { describe } from "vitest";

type BenchFn = Parameters<typeof vitestBench>[1];
type BenchOptions = NonNullable<Parameters<typeof vitestBench>[2]>;

export function bench(name: string, fn: BenchFn, options: BenchOptions = {}): void {
  vitestBench(name, fn, { ...options, throws: true });
}
