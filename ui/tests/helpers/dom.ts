// One jsdom drawing surface for the render tests: a container div in the
// document with a React root on it, made before a test and torn down after.
// `container` and `root` are live bindings, so a test file imports them once
// and always sees the current test's surface.
//
// Importing this module also marks the run as an act() environment (React
// warns about updates outside act otherwise) and gives jsdom the
// ResizeObserver that Radix's switch and the virtual lists measure with.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

export let container: HTMLDivElement;
export let root: Root;

export function mountContainer(): void {
  container = document.createElement("div");
  document.body.appendChild(container);
  root = createRoot(container);
}

// Unmounts before anything else is reset, so a store cleared after this does
// not draw the old tree once more.
export function unmountContainer(): void {
  act(() => root.unmount());
  container.remove();
}

export const draw = (element: React.ReactElement) => act(() => root.render(element));

// All the text on the page, dialogs and popovers drawn into portals included.
export const bodyText = () => document.body.textContent ?? "";

export const click = (el: Element | null | undefined) => act(() => (el as HTMLElement).click());
