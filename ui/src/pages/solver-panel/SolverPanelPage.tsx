// Xếp tự động & Tối ưu: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function SolverPanelPage() {
  return <PlaceholderPage title="Xếp tự động & Tối ưu" />;
}
