// A text that may be long (a teacher's code or name typed at 300
// characters): cut with an ellipsis at a width of its own so that it never
// widens its table, and shown whole on hover.
export function ClippedText({ text, width = "16rem", className = "" }: { text: string; width?: string; className?: string }) {
  return (
    <span className={`block truncate ${className}`} style={{ maxWidth: width }} title={text} data-clipped>
      {text}
    </span>
  );
}
