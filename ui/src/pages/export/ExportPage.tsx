// Xuất & In TKB: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ExportPage() {
  return <PlaceholderPage title="Xuất & In TKB" />;
}
