// Điều phối TKB: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function CoordinationPage() {
  return <PlaceholderPage title="Điều phối TKB" />;
}
