// Phân công giám thị: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ExamProctoringPage() {
  return <PlaceholderPage title="Phân công giám thị" />;
}
