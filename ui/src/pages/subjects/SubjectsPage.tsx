// Môn học: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function SubjectsPage() {
  return <PlaceholderPage title="Môn học" />;
}
