// Khối học & khung giờ tiết: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function GradesPage() {
  return <PlaceholderPage title="Khối học & khung giờ tiết" />;
}
