// Yêu cầu Môn & Nhóm môn: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ConstraintsSubjectPage() {
  return <PlaceholderPage title="Yêu cầu Môn & Nhóm môn" />;
}
