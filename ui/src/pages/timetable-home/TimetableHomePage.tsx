// Thời khóa biểu chính: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function TimetableHomePage() {
  return <PlaceholderPage title="Thời khóa biểu chính" />;
}
