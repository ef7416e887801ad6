// Tổng hợp ràng buộc: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ConstraintsOverviewPage() {
  return <PlaceholderPage title="Tổng hợp ràng buộc" />;
}
