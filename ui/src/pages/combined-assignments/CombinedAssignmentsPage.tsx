// PCGD ghép / tổ hợp: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function CombinedAssignmentsPage() {
  return <PlaceholderPage title="PCGD ghép / tổ hợp" />;
}
