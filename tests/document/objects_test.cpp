/*
 * Pins how parsed PDF objects behave when they are read, edited, compared and copied, and how the
 * store that owns the indirect ones numbers, releases and imports them. Most tests build a
 * one-page file with extra objects, parse further text against its document so that references in
 * that text resolve, and compare values or the serialized text with literals. Spaces in those
 * literals are part of what is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "document/objects/stream_reader.h"
#include "tests/document/pdf_files.h"

namespace {

using namespace test;

// The first text becomes object 5, the next 6 and so on; the references written in the tests count
// on this.
TestPdf WithObjects(const std::vector<std::string>& from_five) {
  return TestPdf(BuildPdf(OnePageObjects("", "", from_five)));
}

TEST(PdfObjects, ReadersConvertAndTolerate) {
  // Object 5 leads through 6's value only after a second step, and -2.9 is cut towards zero, which
  // gives -2. Object 7 refers to itself, so following it has to end in null instead of looping.
  TestPdf pdf = WithObjects({"6 0 R", "-2.9", "7 0 R"});
  const auto object = pdf.Parse(
      "<< /Chain 5 0 R /Loop 7 0 R /Gone 99 0 R /Wide 4294967297 /Long -1000000000000000000000000000000 /Flag true "
      "/Text <FEFF00E9> /Real 12.500"
      "   /Box [1 2 3 4] /Five [1 2 3 4 5] /Matrix [1 2 3 4 5 6] /Seven [1 2 3 4 5 6 7] /Three [2 2 2] /Stream 4 0 R "
      ">>");
  const VUZE_Dictionary& d = *object->GetDict();
  EXPECT_EQ(d.GetInteger("Chain"), -2);
  EXPECT_EQ(d.GetElementValue("Loop"), nullptr);
  // The key is there but its object is not, which reads as 0; the default is for a key that is
  // absent.
  EXPECT_EQ(d.GetIntegerOr("Gone", 7), 0);
  EXPECT_EQ(d.GetIntegerOr("Absent", 7), 7);
  // 4294967297 is 2^32 + 1, so its low 32 bits leave 1.
  EXPECT_EQ(d.GetInteger("Wide"), 1);
  EXPECT_EQ(d.GetInteger64("Wide"), 4294967297);
  EXPECT_EQ(d.GetNumber("Wide"), 4294967297.0f);
  // Beyond 64 bits, a real as viewers read it; as an integer 0, as an overflowing length or number has always been.
  EXPECT_EQ(d.GetNumber("Long"), -1e30f);
  EXPECT_EQ(d.GetInteger("Long"), 0);
  EXPECT_EQ(d.GetInteger64("Long"), 0);
  EXPECT_EQ(d.GetString("Flag"), "true");
  EXPECT_TRUE(d.GetBoolean("Wide", true));
  EXPECT_EQ(d.GetUnicodeText("Text"), QX_WIDE("\u00E9"));
  // Trailing zeros count: 12.500 has three fraction digits although its value needs one.
  EXPECT_EQ(d.GetElement("Real")->As<VUZE_Number>()->GetFractionDigits(), 3);
  EXPECT_EQ(d.GetRect("Box"), CQX_RectF::FromCorners(1, 2, 3, 4));
  // An array that gives more is read by its first numbers, and a matrix of four or five numbers with zeros for the
  // rest, as viewers read a form's box and matrix.
  EXPECT_EQ(d.GetRect("Five"), CQX_RectF::FromCorners(1, 2, 3, 4));
  EXPECT_EQ(d.GetMatrix("Matrix").f, 6);
  EXPECT_EQ(d.GetMatrix("Seven").f, 6);
  EXPECT_EQ(d.GetDecimalMatrix("Seven").f, 6);
  EXPECT_EQ(d.GetMatrix("Five").e, 5);
  EXPECT_EQ(d.GetMatrix("Five").f, 0);
  EXPECT_EQ(d.GetMatrix("Box").d, 4);
  // Three numbers are too few for a matrix, so this is the identity's 1 and not the array's 2.
  EXPECT_EQ(d.GetMatrix("Three").a, 1);
  EXPECT_EQ(d.GetArray("Box")->GetElement(-1), nullptr);
  EXPECT_EQ(d.GetDict("Stream"), pdf.Stream(4)->GetDict());
}

// A copy reads as its original, and a number that is set reads as its new value.
TEST(PdfObjects, NumbersReadAsTheirValueWhenCopiedOrSet) {
  TestPdf pdf = WithObjects({});
  const auto object = pdf.Parse("[-1000000000000000000000000000000 7 2.50]");
  // The first number is the hard one: its integer readings are 0 while its real one is -1e30, so a
  // copy made from either reading alone would lose the other or the text.
  for (const VUZE_Object* number : *object->AsArray()) {
    const auto copy = number->Clone();
    EXPECT_EQ(copy->GetInteger(), number->GetInteger()) << Text(number);
    EXPECT_EQ(copy->GetInteger64(), number->GetInteger64());
    EXPECT_EQ(copy->GetNumber(), number->GetNumber());
    EXPECT_EQ(Text(copy.get()), Text(number));
  }
  VUZE_Number& long_integer = *object->AsArray()->GetElement(0)->As<VUZE_Number>();
  long_integer.SetNumber(-7.5f);
  // The integer readings now follow from -7.5, cut towards zero, and no longer from the overflow
  // that made them 0.
  EXPECT_EQ(long_integer.GetInteger(), -7);
  EXPECT_EQ(long_integer.GetInteger64(), -7);
  EXPECT_EQ(long_integer.Clone()->GetInteger(), -7);
}

// Each as its decimals give it, which a float is not: 0.1 and 277.8 have none that is exact.
TEST(PdfObjects, NumbersAndMatricesGiveTheirDecimals) {
  // Object 5 stands as the fourth number of the matrix below, so a reference has to be resolved in
  // the middle of an array.
  TestPdf pdf = WithObjects({".75"});
  const char* const numbers[] = {"0.1", "277.8", "-2.7", "12.500", "0.0001", "1000", "-3", "4194303.75"};
  std::string array = "[";
  for (const char* number : numbers)
    array += std::string(number) + " ";
  const auto object = pdf.Parse(array + "]");
  for (size_t i = 0; i < std::size(numbers); ++i)
    EXPECT_EQ(object->AsArray()->GetElement(i)->As<VUZE_Number>()->GetDecimal(), std::strtod(numbers[i], nullptr))
        << numbers[i];
  VUZE_Number set(7.25f);
  EXPECT_EQ(set.GetDecimal(), 7.25);

  const auto dict = pdf.Parse("<< /Matrix [.9 .05 -.05 5 0 R 45.3 -20.1] /Name [1 0 0 1 /X 2] /Five [1 2 3 4 5] >>");
  EXPECT_EQ(dict->GetDict()->GetDecimalMatrix("Matrix"), (PreciseMatrix{.9, .05, -.05, .75, 45.3, -20.1}));
  // The name /X reads as 0 but keeps its place, so the 2 after it is still the last number.
  EXPECT_EQ(dict->GetDict()->GetDecimalMatrix("Name"), (PreciseMatrix{1, 0, 0, 1, 0, 2}));
  EXPECT_EQ(dict->GetDict()->GetDecimalMatrix("Five"), (PreciseMatrix{1, 2, 3, 4, 5, 0}));
  EXPECT_TRUE(dict->GetDict()->GetDecimalMatrix("Absent").IsIdentity());
}

TEST(PdfObjects, EditsMarkTheOutermostObjectAndEnterIndirectOnesByReference) {
  TestPdf pdf = WithObjects({"<< /Inner << /List [1 2] >> >>"});
  VUZE_Dictionary& outer = *pdf.Dict(5);
  VUZE_Dictionary& inner = *outer.GetDict("Inner");
  // Neither of these two edits changes anything: the value is already at its key, and a list of
  // two has no element 2. So no mark may appear.
  outer.SetAt("Inner", inner, pdf.Store());
  inner.GetArray("List")->RemoveAt(2);
  EXPECT_FALSE(outer.IsModified());

  // Object 3 is indirect and therefore enters the list as a reference. The mark climbs from the
  // list through the inner dictionary to the outer one, and the page that is merely referred to
  // stays unmarked.
  inner.GetArray("List")->InsertAt(1, *pdf.Object(3), pdf.Store());
  EXPECT_TRUE(outer.IsModified());
  EXPECT_FALSE(pdf.Object(3)->IsModified());
  EXPECT_EQ(Text(&outer), "<</Inner<</List[ 1 3 0 R  2]>>>>");

  // The file's last object is 5, so the next number is 6. The dictionary itself moves into the
  // store and a reference takes its old place, which keeps pointers to it valid.
  EXPECT_EQ(pdf.Store().MakeIndirect(inner), 6u);
  EXPECT_EQ(Text(&outer), "<</Inner 6 0 R >>");
  EXPECT_EQ(pdf.Object(6), &inner);
  EXPECT_EQ(inner.RemoveAt("List")->GetParent(), nullptr);
}

TEST(PdfObjects, DictionaryAgreesWithAMapAtEverySize) {
  VUZE_Dictionary dictionary;
  std::map<std::string, int> model;
  for (int step = 0; step < 3000; ++step) {
    // As 211 is prime, the keys run through all 211 values before one repeats. As it is no
    // multiple of 3, the same key meets a removal in one round and a new value in others.
    const std::string key = std::to_string(step * 7919 % 211);
    if (step % 3 == 2) {
      // Removing a key that is absent must give null, just as the map's erase then returns 0.
      EXPECT_EQ(dictionary.RemoveAt(key) != nullptr, model.erase(key) == 1);
    } else {
      dictionary.SetAtInteger(key, model[key] = step);
    }
  }
  VUZE_Dictionary moved;
  moved.MoveAllFrom(dictionary);
  EXPECT_TRUE(dictionary.empty());
  ASSERT_EQ(moved.size(), model.size());
  // Stored values are steps from 0 up, so a -1 can only mean that the key is missing.
  for (const auto& [key, value] : model)
    EXPECT_EQ(moved.GetIntegerOr(key, -1), value);
}

TEST(PdfObjects, Identity) {
  TestPdf pdf = WithObjects({"[/A]", "[[6 0 R]]"});
  // An integer and a real differ even at equal value, while 1.50 and 1.5 are both reals.
  // References are followed, but one with another generation does not match. Object 6 contains
  // itself, so comparing it with an array that refers to it never reaches a leaf; the comparison
  // must notice this and answer no.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"1", "1.0", false},         {"1.50", "1.5", true},
      {"(A)", "<41>", true},       {"(A)", "/A", false},
      {"5 0 R", "[/A]", true},     {"5 0 R", "5 1 R", false},
      {"[1]", "[1 1]", false},     {"<< /A 1 /B 2 >>", "<< /B 2 /A 1 >>", true},
      {"6 0 R", "[6 0 R]", false}, {"<< /A 1 >>", "<< /B 1 >>", false}};
  for (const auto& [a, b, same] : cases)
    EXPECT_EQ(pdf.Parse(a)->IsIdentical(pdf.Parse(b).get()), same) << a << " " << b;

  // The two streams differ in their last byte only, so the comparison has to read all 3000 bytes,
  // here from streams that were left in the file.
  std::string data(3000, 'x');
  const std::string original = StreamObject("", data);
  data.back() = 'y';
  TestPdf in_file(BuildPdf(OnePageObjects("", "", {original, StreamObject("", data)})), {}, kStreamsStayInFile);
  EXPECT_TRUE(in_file.Stream(5)->IsIdentical(pdf.Parse(original).get()));
  EXPECT_FALSE(in_file.Stream(5)->IsIdentical(in_file.Stream(6)));
}

TEST(PdfObjects, CloneMatchesTheDictionaryToTheData) {
  TestPdf pdf = WithObjects({"<< /Self 5 0 R >>", StreamObject("/Filter /AHx", "4142>"),
                             StreamObject("/Filter [/AHx /DCT] /DecodeParms [null << /K 1 >>]", "4142>")});
  // The first reference to 5 is replaced by a copy. Inside that copy and after it, 5 stays a
  // reference, which ends the cycle; the missing object 99 is dropped.
  EXPECT_EQ(Text(pdf.Parse("[5 0 R 5 0 R 99 0 R]")->Clone(/*direct=*/true).get()), "[<</Self 5 0 R >> 5 0 R ]");
  EXPECT_TRUE(pdf.Object(6)->Clone()->IsIdentical(pdf.Object(6)));
  // Decoding turns 4142> into the two bytes AB, so the filter goes and the length becomes 2.
  EXPECT_EQ(Text(pdf.Object(6)->Clone(false, /*raw=*/false).get()), "<</Length 2>>stream\r\nAB\r\nendstream");
  // Decoding stops at the image filter. What remains is that filter under its full name, with its
  // own parameters; the null that belonged to the first filter goes with it.
  EXPECT_EQ(Text(pdf.Object(7)->Clone(false, /*raw=*/false).get()),
            "<</Filter/DCTDecode/DecodeParms<</K 1>>/Length 2>>stream\r\nAB\r\nendstream");
}

TEST(PdfObjects, StreamData) {
  TestPdf pdf = WithObjects({StreamObject("/Filter /AHx /DecodeParms << >>", "41>")});
  VUZE_Stream& stream = *pdf.Stream(5);
  uint8_t bytes[2];
  // The raw data is the three bytes 41>, so two bytes fit from offset 1 but not from offset 2.
  EXPECT_TRUE(stream.ReadRawData(1, bytes));
  EXPECT_FALSE(stream.ReadRawData(2, bytes));
  EXPECT_FALSE(stream.ReadRawData(-1, bytes));

  // Five bytes from offset 2 leave out the two dots, and the kept filter decodes 4243> to BC.
  stream.SetFileData(QxCreateMemoryReader(AsBytes("..4243>")), 2, 5, /*keep_filters=*/true);
  EXPECT_EQ(StreamText(&stream), "BC");
  // New data is taken as not encoded, so the old filter and its parameters must leave the
  // dictionary.
  ASSERT_TRUE(stream.SetData(AsBytes("plain")));
  EXPECT_EQ(Text(stream.GetDict()), "<</Length 5>>");
  EXPECT_TRUE(stream.IsModified());

  VUZE_StreamReader reader;
  ASSERT_TRUE(reader.LoadAllData(&stream));
  // Data in memory without a filter is lent, not copied, so the reader must not outlive the
  // stream's data. Detaching has to hand out a copy, for the stream still reads the same
  // afterwards.
  EXPECT_EQ(reader.GetData(), stream.GetMemoryData().data());
  EXPECT_EQ(AsText(reader.DetachData()), "plain");
  EXPECT_EQ(StreamText(&stream), "plain");
}

TEST(PdfStore, NumbersReleasesAndDeletes) {
  TestPdf pdf = WithObjects({"[1]", "[2]", "8 0 R", "3.5"});
  VUZE_IndirectObjectStore& store = pdf.Store();
  // The type asked for is the object's own: 7 is a reference, though it leads to a number. Asking
  // for it does not leave object 8 loaded.
  EXPECT_EQ(store.GetIndirectType(7), ObjectKind::Reference);
  EXPECT_EQ(store.GetIndirectType(8), ObjectKind::Number);
  EXPECT_EQ(store.FindLoadedObject(8), nullptr);

  pdf.Object(5)->AsArray()->AddInteger(9);
  // A release forgets the loaded object together with its edits, and the next access reads the
  // file again, without the 9.
  store.ReleaseIndirectObject(5);
  EXPECT_EQ(Text(pdf.Object(5)), "[ 1]");

  const VUZE_Object* deleted = pdf.Object(6);
  store.DeleteIndirectObject(6);
  store.DeleteIndirectObject(8);
  // Releasing after a delete must not bring the file's object back. The deleted object's memory is
  // still valid below, and its number is not given out again: the next one is 9 although 8 is
  // free.
  store.ReleaseIndirectObject(6);
  EXPECT_EQ(pdf.Object(6), nullptr);
  EXPECT_EQ(pdf.Object(8), nullptr);
  EXPECT_EQ(Text(deleted), "[ 2]");
  EXPECT_EQ(store.AddIndirectObject(PDF_NewNull()), 9u);
}

TEST(PdfStore, ImportsCyclesAndLongChains) {
  // The links form a ring: object 5 leads to 6, and the last, 20004, back to 5. Following it by
  // recursion would go 20000 calls deep.
  constexpr uint32_t kLinks = 20000;
  std::vector<std::string> links;
  for (uint32_t i = 1; i <= kLinks; ++i)
    links.push_back("[" + std::to_string(5 + i % kLinks) + " 0 R 99999 0 R]");
  TestPdf source = WithObjects(links);
  source.Object(5)->MarkModified();
  EXPECT_NE(source.Object(5)->Clone(/*direct=*/true), nullptr);

  VUZE_IndirectObjectStore target;
  ObjectNumberMap numbers;
  const VUZE_Object* first = target.ImportObject(source.Object(5), numbers);
  // The import may not use up or clear the source's own mark.
  EXPECT_TRUE(source.Object(5)->IsModified());
  // Exactly one number per link: the missing object 99999 gets none and becomes null.
  EXPECT_EQ(target.GetLastObjNum(), kLinks);
  const VUZE_Object* link = first;
  for (uint32_t i = 0; i < kLinks; ++i)
    link = link->AsArray()->GetElementValue(0);
  EXPECT_EQ(link, first);
  EXPECT_EQ(first->AsArray()->GetElementValue(1), nullptr);
}

}  // namespace
