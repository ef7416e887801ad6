// Trợ lý AI (Tiếng Việt): not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ConstraintsAiPage() {
  return <PlaceholderPage title="Trợ lý AI (Tiếng Việt)" />;
}
