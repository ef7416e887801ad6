// Tiết chuẩn theo khối: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function SubjectStandardsPage() {
  return <PlaceholderPage title="Tiết chuẩn theo khối" />;
}
