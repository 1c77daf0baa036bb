"""The layout of a form field's text, against itself: it must grow in proportion to the text."""
from harness import Row, microbenchmarks


def rows():
    costs = microbenchmarks("layout_bench")
    yield Row("field layout, 1,000,000 characters", costs["Layout/1000000"], "a tenth of them", costs["Layout/100000"],
              time_goal=12)
