// The root: the error screen around the frame.
import { ErrorBoundary } from "./frame/ErrorBoundary";
import { Frame } from "./frame/Frame";

export default function App() {
  return (
    <ErrorBoundary>
      <Frame />
    </ErrorBoundary>
  );
}
