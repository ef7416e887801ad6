// Yêu cầu của giáo viên: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function ConstraintsTeacherPage() {
  return <PlaceholderPage title="Yêu cầu của giáo viên" />;
}
