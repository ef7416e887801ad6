// End-to-end suite: start-up without a display.
import { spawnSync } from "node:child_process";
import { assert, binary } from "../harness.mjs";

export const tests = [
  [
    "without a display the program stops with its start-up error",
    async () => {
      const env = { ...process.env };
      delete env.DISPLAY;
      delete env.WAYLAND_DISPLAY;
      const run = spawnSync(binary, [], { env, encoding: "utf8", timeout: 20000 });
      assert(run.status !== 0 && run.status !== null, `exit status ${run.status}`);
      assert(run.stderr.startsWith("error while running Kestrova: "), `standard error: ${run.stderr}`);
    },
  ],
];
