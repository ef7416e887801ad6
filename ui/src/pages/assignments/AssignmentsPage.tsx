// Bảng phân công giảng dạy (PCGD): not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function AssignmentsPage() {
  return <PlaceholderPage title="Bảng phân công giảng dạy (PCGD)" />;
}
