// Giáo viên: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function TeachersPage() {
  return <PlaceholderPage title="Giáo viên" />;
}
