// TKB toàn trường: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function TimetableSchoolPage() {
  return <PlaceholderPage title="TKB toàn trường" />;
}
