// The user guide's window, loaded as its own script the first time the
// planner opens it.
import { lazy, Suspense } from "react";
import { useFrameStore } from "./frameStore";

const GuideWindow = lazy(() => import("./guide/GuideWindow"));

export function UserGuide() {
  const open = useFrameStore((s) => s.guideOpen);
  const set = useFrameStore((s) => s.set);
  if (!open) return null;
  return (
    <Suspense fallback={null}>
      <GuideWindow onClose={() => set({ guideOpen: false })} />
    </Suspense>
  );
}
