// Build of the interface bundle that the desktop shell embeds.  Tests run in
// jsdom so that modules touching `window` behave as in the web view.
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

export default defineConfig({
  plugins: [react(), tailwindcss()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The shell serves every file from its embedded table; an inlined asset
    // would need its own policy entry, so nothing is inlined.
    assetsInlineLimit: 0,
  },
  test: {
    environment: "jsdom",
    include: ["tests/**/*.test.ts", "tests/**/*.test.tsx"],
    // A test waits for what it observes; this is only the ceiling on a
    // shared, loaded machine, where a jsdom page drawn whole can take
    // several seconds (the default 5 s failed drawn pages under load).
    testTimeout: 30_000,
  },
});
