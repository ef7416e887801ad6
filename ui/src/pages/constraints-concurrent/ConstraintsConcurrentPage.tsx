// Giới hạn số tiết: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ConstraintsConcurrentPage() {
  return <PlaceholderPage title="Giới hạn số tiết" />;
}
