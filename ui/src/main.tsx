// Entry of the interface: mounts the application into #root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import App from "./App";
import { invoke, listen } from "./shell/bridge";

declare global {
  interface Window {
    __KESTROVA_CLIENT__?: { invoke: typeof invoke; listen: typeof listen };
  }
}

// Under WebDriver (the end-to-end tests) the page's own command client is
// reachable from test scripts, so they exercise it rather than a copy.
if (navigator.webdriver) window.__KESTROVA_CLIENT__ = { invoke, listen };

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
