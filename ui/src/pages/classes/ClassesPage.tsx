// Lớp học: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ClassesPage() {
  return <PlaceholderPage title="Lớp học" />;
}
